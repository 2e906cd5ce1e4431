#pragma once
// The component search as the engineering window's commands reach it: the
// search window opened on the deposits whose names contain a location's.
// Filled by the training feature from the program's start; without it the
// command is traced and does nothing.

#include <QString>

namespace gui
{

class SimilarComponentsLink
{
public:
    virtual ~SimilarComponentsLink() = default;
    virtual void ListSimilarComponents(const QString& location) = 0;
};

} // namespace gui
