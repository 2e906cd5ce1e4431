/*
 * Acts on windows and controls from outside them. The enable, disable, show and hide calls share
 * SetOnEach, which sets one Qt property on object after object. Finding and closing windows starts
 * from the list that FormRegistry::Loaded returns, while GetText walks the child widgets of a
 * single window and writes what TextsOf reads from them to a file. Two variables outlive the
 * calls: appClosing, set when everything is closed, and savedMousePointer, which carries the
 * pointer from ShowHourglass to RestoreMousePointer.
 */
#include "gui/dialogs/utilities/FormMod.h"

#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/trace/TraceScope.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariant>

namespace gui::FormMod
{

namespace
{

void SetOnEach(std::initializer_list<QObject*> objects, const char* property, bool value)
{
    for (QObject* object : objects)
    {
        // Setting an undeclared name would quietly add a dynamic property and leave the control as
        // it was, so the name is looked up first. A null object raises the same error.
        if (!object || object->metaObject()->indexOfProperty(property) < 0)
            Raise(kErrNoProperty);
        object->setProperty(property, value);
    }
}

// A control's name as the window code knows it: an element of a control
// array ("name_index") is listed under its array's name.
QString DesignName(const QObject& control)
{
    const QString name = control.objectName();
    // Only a number after the last underscore marks an array element: "cmdAxis_2" becomes
    // "cmdAxis", while "pic_lblRegion" stays whole, as does "_3", whose underscore is at position
    // 0.
    const qsizetype underscore = name.lastIndexOf(u'_');
    if (underscore > 0)
    {
        bool numeric = false;
        name.mid(underscore + 1).toInt(&numeric);
        if (numeric)
            return name.left(underscore);
    }
    return name;
}

// An empty optional means that the control has no such text and gets no line in the dump; a
// present but empty string still gets its line.
struct ControlTexts
{
    std::optional<QString> text;
    std::optional<QString> caption;
    std::optional<QString> toolTip;
    std::optional<QString> type;
};

// The first cast that matches decides, so a control yields a text or a caption but not both, and
// other kinds of widget yield neither. A list view gives its current item, which is empty text
// when no item is current.
ControlTexts TextsOf(const QWidget& control)
{
    ControlTexts texts;
    if (const auto* edit = qobject_cast<const QLineEdit*>(&control))
        texts.text = edit->text();
    else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(&control))
        texts.text = plain->toPlainText();
    else if (const auto* rich = qobject_cast<const QTextEdit*>(&control))
        texts.text = rich->toPlainText();
    else if (const auto* combo = qobject_cast<const QComboBox*>(&control))
        texts.text = combo->currentText();
    else if (const auto* list = qobject_cast<const QListView*>(&control))
        texts.text = list->currentIndex().data().toString();
    else if (const auto* label = qobject_cast<const QLabel*>(&control))
        texts.caption = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(&control))
        texts.caption = button->text();
    else if (const auto* frame = qobject_cast<const QGroupBox*>(&control))
        texts.caption = frame->title();
    texts.toolTip = control.toolTip();
    const QVariant type = control.property("Type");
    if (type.isValid())
        texts.type = type.toString();
    return texts;
}

} // namespace

void DisableAll(std::initializer_list<QObject*> objects)
{
    TraceScope trace("FormMod::DisableAll", Procedure::Sub);
    SetOnEach(objects, "enabled", false);
}

void EnableAll(std::initializer_list<QObject*> objects)
{
    TraceScope trace("FormMod::EnableAll", Procedure::Sub);
    SetOnEach(objects, "enabled", true);
}

void ShowAll(std::initializer_list<QObject*> objects)
{
    TraceScope trace("FormMod::ShowAll", Procedure::Sub);
    SetOnEach(objects, "visible", true);
}

void HideAll(std::initializer_list<QObject*> objects)
{
    SetOnEach(objects, "visible", false);
}

bool IsFormLoaded(const QString& name)
{
    // Its entry only, with no change of indent.
    General::TraceLog("FormMod::IsFormLoaded", 0, QStringLiteral("Entering with parameters (%)"),
                      {name});
    bool found = false;
    for (const Form* form : FormRegistry::Loaded())
        found = found || form->objectName() == name;
    return found;
}

void UnloadAllForms()
{
    TraceScope trace("FormMod::UnloadAllForms", Procedure::Sub);
    // Set before the first Unload, so that code run by the closing windows can already see it.
    appClosing = true;
    for (Form* form : FormRegistry::Loaded())
    {
        // A window closed by an earlier one's handlers is gone already.
        const auto loaded = FormRegistry::Loaded();
        if (std::find(loaded.begin(), loaded.end(), form) == loaded.end())
            continue;
        // The name may be read only after the check above, which compares addresses and does not
        // touch the object.
        if (form->objectName() != QLatin1String("frmTheKT4"))
            form->Unload(UnloadMode::Code);
    }
    for (Form* form : FormRegistry::Loaded())
        if (form->objectName() == QLatin1String("frmTheKT4"))
            form->Unload(UnloadMode::Code);
}

void GetText(const Form& window)
{
    TraceScope trace("FormMod::GetText", Procedure::Sub, "Entering with parameters (<%>%)",
                     window.objectName(), window.objectName());
    QFile file(QDir::current().filePath(window.objectName() + QStringLiteral(".text")));
    // A file that cannot be opened ends the dump without an error; an existing one is overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    // The file is not opened in text mode, so the line ends are written as they stand. Characters
    // outside Latin-1 do not survive the conversion.
    auto line = [&file](const QString& text)
    { file.write((text + QStringLiteral("\r\n")).toLatin1()); };
    line(QStringLiteral("Form: ") + window.objectName());
    line(QStringLiteral("---------------------------------"));
    line(QString());
    for (const QWidget* control : window.findChildren<QWidget*>())
    {
        if (control->objectName().isEmpty() || control->isWindow())
            continue;
        const ControlTexts texts = TextsOf(*control);
        line(QStringLiteral("/////Control: ") + DesignName(*control));
        if (texts.text)
            line(QStringLiteral("//Text: ") + *texts.text);
        if (texts.caption)
            line(QStringLiteral("//Caption: ") + *texts.caption);
        if (texts.toolTip)
            line(QStringLiteral("//ToolTips: ") + *texts.toolTip);
        if (texts.type)
            line(QStringLiteral("//Type: ") + *texts.type);
        line(QString());
    }
}

void ShowHourglass(Form& window)
{
    // There is a single slot for all windows, so each call needs its RestoreMousePointer before
    // the next one. A second call on the same window would save the hourglass itself.
    savedMousePointer = window.MousePointer();
    window.SetMousePointer(11);
}

void RestoreMousePointer(Form& window)
{
    window.SetMousePointer(savedMousePointer);
}

bool IsTaggedFormLoaded(int mask, bool answerWhenFound)
{
    for (const Form* form : FormRegistry::Loaded())
    {
        // With mask 6, a Tag of 4 matches (4 & 6 = 4) and a Tag of 1 does not. A mask of 0 matches
        // no window and so gives the negated answer.
        const std::int32_t bits = CLng(Val(form->Tag));
        if ((bits & mask) != 0)
            return answerWhenFound;
    }
    return !answerWhenFound;
}

} // namespace gui::FormMod
