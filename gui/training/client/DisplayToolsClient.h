#pragma once
// The engine calls of the tools that take points from the engineering
// window's display: the colour tools (IColour and the display's three-colour
// snap) and the reference-designator insertion (ICad). Each raises the
// run-time error of a failing call (error 91 while there is no engine
// object).

#include "gui/runtime/engine/EngineClient.h"

#include <QString>
#include <QStringList>

namespace gui
{

// What the insertion hands to the engine; the point in display pixels.
struct DepositInsertion
{
    int x = 0;
    int y = 0;
    int orientation = 0;
    QString designator;
    QString deviceType;
    QString partNumber;
    QString machineFeeder;
    QString shapeCode;
    bool allPanels = false;
};

class DisplayToolsClient final : public EngineClient
{
public:
    DisplayToolsClient() = default;

    // IDisplay: a fresh three-colour image of the current view.
    void ThreeColourSnap() const;

    // IColour: the category names in the engine's order, at most `limit`
    // of them; an element that is no text is an empty name.
    QStringList ColourCategories(int limit) const;
    // The category's overlay colour (a KyvColour value, unchecked).
    int ColourForCategory(int place) const;
    void ColourPicker(int x, int y, int side, int place) const;
    void RefreshColourMode() const;
    void RedisplayColours(int colour) const;
    void SetRGBOrHSIMode(int mode) const;
    void ClearColour() const;
    void LocalSaveColour() const;
    void SaveColour() const;
    void RefreshImage() const;

    // ICad: the deposit written into the board's placement data (never
    // creating a part).
    void InsertRefDes(const DepositInsertion& deposit) const;
};

} // namespace gui
