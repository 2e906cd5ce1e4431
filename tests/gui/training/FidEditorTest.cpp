/*
 * Plays the engine's side of the fiducial editor: scripted answers read and change the fixture's
 * own list of alternatives, so what the window adds, deletes or stores in one call comes back in
 * the next. SetUp registers the answers before a test opens the window. Tests steer them through
 * the fixture's fields, which are read at each call, and check the outcome there or in the
 * recorded calls that Saved turns back into parameter arrays. TearDown closes the window if it is
 * still loaded.
 */
#include "FidEditorTest.h"

#include "gui/runtime/globals/Globals.h"

#include <algorithm>

using kyv::bus::recording::RecordedCall;

namespace guitest
{

void FidEditorTest::SetUp()
{
    GuiTest::SetUp();
    TakeEngine();
    gui::systemState = kyvWaitingForBoard;
    gui::systemCause = 0;
    const auto count = [this] { return static_cast<int>(alternatives.size()); };
    // The handlers that take an alternative number go through this check. A number outside the
    // list gives nullopt, and the handler then changes nothing and sets no output.
    const auto alternativeOf = [count](const RecordedCall& call) -> std::optional<int>
    {
        const int n = InputNumber(call, "alternativeFiducial");
        return n >= 0 && n < count() ? std::optional<int>(n) : std::nullopt;
    };
    engine.AnswersBy("IFiducial::GetAlternativeFiducialCount",
                     [count](RecordedCall& call) {
                         call.SetOutput("alternativeFiducialCount", kyv::com::Variant::I4(count()));
                     });
    engine.AnswersBy("IFiducial::GetCurrentAlternativeFiducial", [this](RecordedCall& call)
                     { call.SetOutput("alternativeFiducial", kyv::com::Variant::I4(current)); });
    engine.AnswersBy("IFiducial::SetCurrentAlternativeFiducial",
                     [this, alternativeOf](RecordedCall& call)
                     {
                         if (const auto n = alternativeOf(call))
                             current = *n;
                     });
    engine.AnswersBy("IFiducial::AddAlternativeFiducial",
                     [this, alternativeOf, count](RecordedCall& call)
                     {
                         // Adding copies alternative n to the end and stops at four; the current
                         // one stays as it was.
                         if (const auto n = alternativeOf(call); n && count() < 4)
                             alternatives.push_back(alternatives[*n]);
                     });
    engine.AnswersBy("IFiducial::DeleteAlternativeFiducial",
                     [this, alternativeOf, count](RecordedCall& call)
                     {
                         if (const auto n = alternativeOf(call); n && count() > 1)
                         {
                             alternatives.erase(alternatives.begin() + *n);
                             // With three alternatives and the last one current, a deletion leaves
                             // two, so current drops from 2 to 1. Without this limit it would
                             // index past the end.
                             current = std::min(current, count() - 1);
                         }
                     });
    engine.AnswersBy("IFiducial::GetFiducialParameters",
                     [this, alternativeOf](RecordedCall& call)
                     {
                         if (const auto n = alternativeOf(call))
                             call.SetOutput(
                                 "fiducialParameters",
                                 kyv::com::Variant(kyv::com::SafeArray::OfI4(
                                     {alternatives[*n].begin(), alternatives[*n].end()})));
                     });
    engine.AnswersBy("IFiducial::SetFiducialParameters",
                     [this, alternativeOf](RecordedCall& call)
                     {
                         const kyv::com::Variant* list = call.Input("fiducialParameters");
                         const auto n = alternativeOf(call);
                         if (!n || !list || !list->IsArray())
                             return;
                         const auto values = list->GetArray().Values<std::int32_t>();
                         // Only the first 17 places are stored. The last three of the twenty keep
                         // their values, and a shorter list changes just the places it holds.
                         for (std::size_t i = 0; i < 17 && i < values.size(); ++i)
                             alternatives[*n][i] = values[i];
                     });
    engine.AnswersBy("IFiducial::GetCurrentFiducial", [this](RecordedCall& call)
                     { call.SetOutput("currentFiducial", kyv::com::Variant::I4(fiducial)); });
    engine.AnswersBy("IFiducial::InspectFiducial", [this](RecordedCall& call)
                     { call.SetOutput("inspectionScore", kyv::com::Variant::I4(score)); });
    engine.Returns("IFiducial::GetStretchValues",
                   {Out("UStretch", "1.000000"), Out("VStretch", "0.999500")});
}

void FidEditorTest::TearDown()
{
    // A test may have closed the window itself, so it is looked up here rather than reached
    // through the window pointer.
    if (gui::frmFidEditor* loaded = gui::LoadedInstance<gui::frmFidEditor>())
        loaded->Unload(gui::UnloadMode::Code);
    ProcessEvents();
    GuiTest::TearDown();
}

void FidEditorTest::AnswerBox(const char* caption)
{
    // The action keeps the pointer, not a copy of the text, so the caption must outlive this call;
    // a string literal does.
    services.dialogs.Act([caption](gui::Form& box) { PressBoxButton(box, caption); });
}

std::vector<FidEditorTest::Parameters> FidEditorTest::Saved() const
{
    std::vector<Parameters> saved;
    for (const RecordedCall& call : engine.CallsOf("IFiducial::SetFiducialParameters"))
    {
        // A call without a usable list still adds an array of zeros, so entry i belongs to the
        // i-th call.
        Parameters values{};
        const kyv::com::Variant* list = call.Input("fiducialParameters");
        if (list && list->IsArray())
        {
            const auto sent = list->GetArray().Values<std::int32_t>();
            std::copy_n(sent.begin(), std::min(sent.size(), values.size()), values.begin());
        }
        saved.push_back(values);
    }
    return saved;
}

FidEditorTest::Parameters FidEditorTest::Sample(int n)
{
    // Sample(0) holds 100 to 113 in its first fourteen places and Sample(1) 200 to 213. The loop
    // also fills place 14, which is then overwritten, and places 17 to 19 stay zero.
    Parameters values{};
    for (int i = 0; i < 15; ++i)
        values[static_cast<std::size_t>(i)] = 100 * (n + 1) + i;
    values[14] = 400; // the presence threshold, below the default score
    values[15] = 1;
    values[16] = 2;
    return values;
}

} // namespace guitest
