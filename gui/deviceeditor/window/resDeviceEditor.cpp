#include "gui/deviceeditor/window/resDeviceEditor.h"

#include "gui/deviceeditor/window/frmDeviceEditor.h"
#include "gui/runtime/controls/values/ValueControls.h"
#include "gui/runtime/resources/Pictures.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/general/LocaliseMod.h"

#include <QPushButton>
#include <QToolButton>

#include <functional>

namespace gui::resDeviceEditor
{

namespace
{

constexpr int kMruButtonPicture = 76;

void SetText(int id, const std::function<void(const QString&)>& set)
{
    if (const auto text = LoadText(id))
        set(*text);
}

} // namespace

void Resources_frmDeviceEditor(frmDeviceEditor& form, int languageOffset)
{
    TraceScope trace("resDeviceEditor::Resources_frmDeviceEditor", Procedure::Sub,
                     "Entering with parameters (%)", languageOffset);
    LocaliseMod::SetLocalisedFormFont(form);
    SetText(541, [&](const QString& t) { form.setWindowTitle(t); });
    SetText(555, [&](const QString& t) { form.cmdMRU->setToolTip(t); });
    SetText(556, [&](const QString& t) { form.cboDeviceType->setToolTip(t); });
    SetText(548, [&](const QString& t) { form.cmdRemoveAlternate->setText(t); });
    SetText(549, [&](const QString& t) { form.cmdRemoveAlternate->setToolTip(t); });
    SetText(546, [&](const QString& t) { form.cmdAddSecondary->setText(t); });
    SetText(547, [&](const QString& t) { form.cmdAddSecondary->setToolTip(t); });
    SetText(983, [&](const QString& t) { form.cmdAddAndedRefDes->setText(t); });
    SetText(984, [&](const QString& t) { form.cmdAddAndedRefDes->setToolTip(t); });
    SetText(1267, [&](const QString& t) { form.cmdAddAndedDevType->setText(t); });
    SetText(1267, [&](const QString& t) { form.cmdAddAndedDevType->setToolTip(t); });
    if (const auto picture = ProgramPicture(kMruButtonPicture))
        form.cmdMRU->setIcon(*picture);
}

} // namespace gui::resDeviceEditor
