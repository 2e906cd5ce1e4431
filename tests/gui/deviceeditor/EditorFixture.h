#pragma once
// The device editor on the fake engine: the engine's paste parameter table
// (the names, kinds and headings the engine describes, in its order or
// shuffled), a type's values, the global and unique type lists, and the
// editor opened the way the program opens it (RW38General::SetDeviceType
// through the installed feature).

#include "GuiTest.h"
#include "PrivateSettings.h"

#include "gui/deviceeditor/window/frmDeviceEditor.h"
#include "gui/runtime/links/Seam.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

#include <ostream>

namespace gui
{
class PropertyRow;
}

// Texts and values as failures show them.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QVariant& value, std::ostream* out)
{
    *out << value.typeName() << ' ' << value.toString().toStdString();
}

namespace guitest
{

// One parameter of the engine's paste table with the value of the test's
// ordinary type.
struct PasteParameter
{
    QString name;
    int type = 0;
    int category = 0;
    QString extra;
    QVariant value;
};
// The paste table as the engine describes it, in its order.
const std::vector<PasteParameter>& PasteTable();
// The table position of a parameter (its engine index in the fake).
int IndexOf(const QString& name);

inline constexpr const char* kOrdinaryType = "pa_0400x0200f100";
inline constexpr const char* kPasteGlobal = "pa_9999x9999f999";

class EditorTest : public GuiTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The engine describes the table in this order of PasteTable()
    // positions (all of them: the engine's own order), its values in the
    // same order unless valuesFollow is false.
    void DescribeInOrder(const std::vector<int>& order, bool valuesFollow = true);
    // The engine's values of a type: the table's, with some changed by
    // name. A type without values answers empty lists.
    void TypeValues(const QString& type, const std::map<QString, QVariant>& changed = {});

    // Opens the editor on a type as the engineering window does.
    gui::frmDeviceEditor& Open(const QString& type);
    gui::PropertyRow& Row(const QString& name) const;
    // Types into a row as the engineer does (the row made current, the
    // first accepted character starts the edit) and ends the edit with
    // Enter; the row's value afterwards.
    QString Type(const QString& name, const QString& text);
    // The values sent with the last SetAlgorithmValues, by table index
    // (nothing for an unchanged entry, the 16-bit -1).
    std::map<int, QVariant> LastWrite(const QString& type = QString::fromLatin1(kOrdinaryType));

    gui::frmDeviceEditor* editor = nullptr;

private:
    std::vector<int> order_;
    std::map<QString, std::vector<kyv::com::Variant>> values_;
    std::unique_ptr<PrivateSettings> settings_;
    std::vector<gui::SeamInstallation> feature_;
};

} // namespace guitest
