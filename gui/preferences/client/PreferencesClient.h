#pragma once
// The preference window's engine client: the calls of the window and its
// pages that the start-up's and the set-up's clients do not already make.
// Each raises the run-time error of a failing call (error 91 while there is
// no engine object).

#include "gui/runtime/engine/EngineClient.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace gui
{

class PreferencesClient final : public EngineClient
{
public:
    bool IsDualFilesEnabled() const;
    // Starts a repeatability run of the loaded board; the request id is
    // not kept.
    void StartRandR(bool shift, int iterations) const;
    void ResetBoardCounter() const;

    // One pair of the engine's dual-file list (the type library's
    // SCOMDualFileParams): two board programs, the trigger mode that
    // switches between them and the block-skip count of mode 2.
    struct DualFilePair
    {
        QString first;
        QString second;
        int mode = 0;
        int blockSkipCount = 0;
        bool operator==(const DualFilePair&) const = default;
    };
    // The engine's pairs in its order; none when it has none or refuses.
    // An element that is no such record keeps its place as an empty pair.
    std::vector<DualFilePair> DualFilesStatus() const;
    // Starts replacing the engine's whole list by the pairs given as four
    // aligned lists; the request id, -1 when the engine did not start it.
    int StartSetDualFilesStatus(const QStringList& first, const QStringList& second,
                                const std::vector<int>& modes,
                                const std::vector<int>& counts) const;
};

} // namespace gui
