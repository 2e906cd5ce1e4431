/*
 * A horizontal strip of text labels that are found by key or by position. Each label carries its
 * key, colour and emphasis as Qt properties, so the strip keeps only a list of pointers to them.
 * The colour and emphasis setters store their property and then rebuild the label's style sheet
 * from both.
 */
#include "gui/training/fiducial/InspectionValueStrip.h"

#include "gui/runtime/controls/VbColour.h"
#include "gui/runtime/errors/RuntimeError.h"

#include <QHBoxLayout>

namespace gui
{

namespace
{

const char* const kColour = "TextColour";
const char* const kEmphasis = "Emphasis";

} // namespace

InspectionValueStrip::InspectionValueStrip(const char* designName, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QString::fromLatin1(designName));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(6);
    setAutoFillBackground(true);
}

void InspectionValueStrip::AddItem(const QString& key)
{
    // The strip is the label's parent and deletes it; items_ only points to it.
    auto* item = new QLabel(this);
    item->setTextFormat(Qt::PlainText);
    item->setObjectName(objectName() + u'_' + key);
    item->setProperty("Key", key);
    SetTextColour(*item, 0);
    // The first item gets three times the stretch of each later one.
    static_cast<QHBoxLayout*>(layout())->addWidget(item, items_.empty() ? 3 : 1);
    items_.push_back(item);
}

// Positions count from 1: 1 gives items_[0], while 0 or Count() + 1 raises the error.
QLabel& InspectionValueStrip::Item(int position) const
{
    if (position < 1 || position > Count())
        Raise(kErrElementNotFound);
    return *items_[static_cast<std::size_t>(position - 1)];
}

// Searches in the order of adding, so the first of two equal keys wins.
QLabel& InspectionValueStrip::Item(const QString& key) const
{
    for (QLabel* item : items_)
        if (item->property("Key").toString() == key)
            return *item;
    Raise(kErrElementNotFound);
}

void InspectionValueStrip::SetTextColour(QLabel& item, std::uint32_t colour)
{
    item.setProperty(kColour, static_cast<qulonglong>(colour));
    Restyle(item);
}

std::uint32_t InspectionValueStrip::TextColour(const QLabel& item)
{
    return static_cast<std::uint32_t>(item.property(kColour).toULongLong());
}

void InspectionValueStrip::SetEmphasis(QLabel& item, bool on)
{
    item.setProperty(kEmphasis, on);
    Restyle(item);
}

bool InspectionValueStrip::Emphasis(const QLabel& item)
{
    return item.property(kEmphasis).toBool();
}

// A new style sheet replaces the old one entirely, so colour and weight are always written
// together.
void InspectionValueStrip::Restyle(QLabel& item)
{
    const QColor colour = FromVbColour(TextColour(item));
    item.setStyleSheet(QStringLiteral("color: %1; font-weight: %2")
                           .arg(colour.name(), Emphasis(item) ? QStringLiteral("bold")
                                                              : QStringLiteral("normal")));
}

} // namespace gui
