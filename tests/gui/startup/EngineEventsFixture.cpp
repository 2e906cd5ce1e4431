/*
 * Runs the hidden engine window against the fake engine and turns the calls the engine receives
 * into text that a test can compare. MainWindow links the recording window for one mode,
 * ScriptErrorNames sets an engine answer beforehand, and CallsMade reads the record afterwards.
 * SetUp has to run first because it fills kt4.
 */
#include "EngineEventsFixture.h"

#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/general/General.h"
#include "gui/startup/main/frmTheKT4.h"
#include "gui/startup/windows/frmSplash.h"

namespace guitest
{

void EngineEvents::SetUp()
{
    GuiTest::SetUp();
    kt4 = &StartHiddenWindow();
}

void EngineEvents::TearDown()
{
    // Both links are taken out whichever mode was opened, and before the base fixture goes, so no
    // later test finds these fake windows.
    engineerInstalled_.Uninstall();
    operatorInstalled_.Uninstall();
    GuiTest::TearDown();
}

void EngineEvents::MainWindow(int mode)
{
    gui::guiMode = mode;
    if (mode == 1)
        operatorInstalled_ = gui::SeamOf<gui::OperatorWindowLink>().Install(operatorWindow);
    else
        engineerInstalled_ = gui::SeamOf<gui::EngineerWindowLink>().Install(engineerWindow);
}

void EngineEvents::ScriptErrorNames(const QStringList& names)
{
    // The position in the array is the error code, so names[0] becomes the text for code 0.
    kyv::com::SafeArray array(kyv::com::VT_BSTR, static_cast<std::size_t>(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i)
        array.Set(static_cast<std::size_t>(i), kyv::com::Variant(names[i].toStdString().c_str()));
    engine.Returns("IDisplay::GetErrorStrings", {{"errorString", kyv::com::Variant(array)}});
}

QStringList EngineEvents::CallsMade() const
{
    QStringList made;
    for (const RecordedCall& call : engine.RecordedCalls())
    {
        if (call.FullName() == "IOptions::GeneralLog")
            continue;
        QStringList inputs;
        for (const RecordedCall::Value& input : call.Inputs())
        {
            // The type is tested before the matching getter is used. An I4 of 0 and an I2 of 2
            // give "(0,2)", and any other type still holds its place as "?".
            const kyv::com::Variant& value = input.value;
            if (value.Type() == kyv::com::VT_I4)
                inputs.append(QString::number(value.GetI4()));
            else if (value.Type() == kyv::com::VT_I2)
                inputs.append(QString::number(value.GetI2()));
            else if (value.Type() == kyv::com::VT_BOOL)
                inputs.append(value.GetBool() ? QStringLiteral("true") : QStringLiteral("false"));
            else if (value.Type() == kyv::com::VT_BSTR)
                inputs.append(QString::fromStdString(value.GetBstr().str()));
            else
                inputs.append(QStringLiteral("?"));
        }
        made.append(QString::fromStdString(call.FullName()) + u'(' + inputs.join(u',') + u')');
    }
    return made;
}

QStringList EngineErrorNames()
{
    // The trailing blanks belong to the names. By position "OK " is code 0 and "Bridging " code 9.
    return {QStringLiteral("OK "),       QStringLiteral("<Area "),   QStringLiteral("<XOffset"),
            QStringLiteral("<YOffset"),  QStringLiteral(">Area "),   QStringLiteral(">Height "),
            QStringLiteral("<Height "),  QStringLiteral(">Volume "), QStringLiteral("<Volume "),
            QStringLiteral("Bridging "), QStringLiteral(">XOffset"), QStringLiteral(">YOffset")};
}

} // namespace guitest
