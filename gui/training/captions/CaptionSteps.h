#pragma once
// The steps of the training windows' caption procedures: each sets one text
// or picture and is skipped when it fails (a missing string id, picture or
// control keeps the design's text).

#include <QPixmap>
#include <QString>

#include <functional>
#include <optional>

namespace gui
{

class Form;

namespace TrainingCaptions
{

// The picture through set, when there is one.
void Picture(const std::optional<QPixmap>& picture, const std::function<void(const QPixmap&)>& set);
// The language's font and the program's icon for the window.
void FontAndIcon(Form& window);

} // namespace TrainingCaptions
} // namespace gui
