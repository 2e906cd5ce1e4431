/*
 * Feeds scripted keystrokes to edit_fields and checks the values left in the caller's variables,
 * the returned change flag, the log and the current field index. A test points EditField entries
 * at its own variables, queues keys in a ScriptedConsoleInput and normally finishes with 27, the
 * key that closes the form. The field index and the log history outlive a form, so the fixture
 * resets both before each test. The last tests cover a form with no key to read: it ends at once
 * without a key source, and otherwise polls on the engine clock until a key or a stop request
 * comes.
 */
#include "engine/frame/control/Control.h"
#include "engine/frame/control/TransmitQueue.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/log/LogState.h"
#include "engine/image/legacy/FieldEditor.h"
#include "platform/time/Clock.h"
#include "support/console/ConsoleCapture.h"
#include "support/console/ScriptedConsoleInput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using kyv::testing::ScriptedConsoleInput;

// The field holds a pointer to the caller's integer, so that variable must outlive the form. The
// label is what the log prints after "f->", as in "f->count".
EditField IntField(int* value, int maximum, int column = 0)
{
    EditField field;
    field.value = value;
    field.kind = kEditFieldInteger;
    field.maximum = maximum;
    field.column = column;
    std::strcpy(field.label, "count");
    return field;
}

// The current field index is kept between forms: a one-field form that ends
// at once brings it back to 0.
void StartOnFirstField()
{
    int value = 0;
    EditField field = IntField(&value, 10);
    // No scripted input exists at this point, so the form returns without reading a key.
    edit_fields(&field, 1, nullptr, nullptr);
}

// Searches the whole history since the fixture cleared it, so a match may come from any earlier
// form of the same test.
bool LogHas(const std::string& text)
{
    std::ostringstream stream;
    WriteLogHistory(stream);
    return stream.str().find(text) != std::string::npos;
}

class FieldEditorTest : public ::testing::Test
{
protected:
    FieldEditorTest()
    {
        ClearLogHistory();
        // The members are built before this body runs, so this form already uses the test clock
        // and the captured console.
        StartOnFirstField();
    }
    // clock_ has to be declared before useClock_, which is constructed from it and is destroyed
    // first.
    kyv::timing::TestClock clock_{0.0};
    kyv::timing::ThisThreadsClock useClock_{clock_};
    kyv::testing::ConsoleCapture console_;
};

struct IntegerCase
{
    const char* name;
    int start;
    const char* keys;
    int expected;
};

TEST_F(FieldEditorTest, IntegerFieldsTakeDigitsSignsAndSteps)
{
    // With a maximum of 100, "123" grows to 12 and then refuses 123, keeping 12. "*-" takes 5 to
    // -5 and then -6. In "4+5" the plus ends the number being typed, so the final 5 replaces the
    // value and is not appended to it.
    const IntegerCase cases[] = {
        {"third digit too large", 0, "123", 12},
        {"negate then step down", 5, "*-", -6},
        {"step up", 7, "++", 9},
        {"new number after a non-digit", 40, "4+5", 5},
        {"delete drops the last digit", 0, "57\x7f", 5},
        {"backspace counts as delete", 0, "57\b", 5},
        {"slash leaves the field", 3, "/", 3},
    };
    for (const IntegerCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        int value = c.start;
        EditField field = IntField(&value, 100);
        ScriptedConsoleInput input;
        input.Type(c.keys).Keys({27});
        // The return value is 1 when the form changed something and 0 otherwise; only the slash
        // case leaves its start value alone.
        EXPECT_EQ(edit_fields(&field, 1, nullptr, nullptr), c.expected != c.start ? 1 : 0);
        EXPECT_EQ(value, c.expected);
    }
    EXPECT_TRUE(LogHas("field: f->count is too large 123"));
    EXPECT_TRUE(LogHas("EEF 3 33, last= 32, idl = 1"));
}

TEST_F(FieldEditorTest, NegatingStopsAtTheLowerLimit)
{
    // IntField sets a maximum and no separate lower limit, yet -100 still stands after the step
    // down and the negation.
    int value = -100;
    EditField field = IntField(&value, 100);
    ScriptedConsoleInput input;
    input.Type("-*").Keys({27});
    edit_fields(&field, 1, nullptr, nullptr);
    EXPECT_EQ(value, -100);
}

TEST_F(FieldEditorTest, TextsYesNoAndProtectedFields)
{
    char restricted[10] = "XY";
    char text[6] = "abc";
    int flag = 0;
    int locked = 4;
    EditField fields[4];
    fields[0].value = restricted;
    fields[0].kind = kEditFieldRestrictedText;
    // The maximum of a text field is the size of its array, not the number of characters it
    // accepts: the six-byte text below keeps four of the five typed.
    fields[0].maximum = sizeof restricted;
    fields[1].value = text;
    fields[1].kind = kEditFieldText;
    fields[1].maximum = sizeof text;
    fields[2].value = &flag;
    fields[2].kind = kEditFieldYesNo;
    fields[3] = IntField(&locked, 100);
    fields[3].isProtected = 1;
    std::strcpy(fields[3].label, "locked");
    ScriptedConsoleInput input;
    // Field 0: "a" refused, "A" taken; field 1: five characters typed into ("r" is a command key)
    // room for four; field 2: "y" then "+"; field 3: refused.
    input.Type("aA\tpquvw\ty+\t9").Keys({27});
    // One changed field is enough for a result of 1, even though the flag and the locked value end
    // as they began.
    EXPECT_EQ(edit_fields(fields, 4, nullptr, nullptr), 1);
    // The first accepted character replaces the old text, so "XY" becomes "A" and not "XYA".
    EXPECT_STREQ(restricted, "A");
    EXPECT_STREQ(text, "pquv");
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(locked, 4);
    EXPECT_TRUE(LogHas("field: f->locked is protected 1"));
}

TEST_F(FieldEditorTest, MovesBetweenFieldsAndColumns)
{
    int values[4] = {};
    // Columns 0 and 5 form a left group and 40 and 45 a right one. Moving up or down stays within
    // the group, so field 3 leads to field 1 and skips field 2.
    EditField fields[4] = {IntField(&values[0], 9, 0), IntField(&values[1], 9, 40),
                           IntField(&values[2], 9, 5), IntField(&values[3], 9, 45)};
    {
        ScriptedConsoleInput input;
        input.Keys({2, 27}); // previous field from field 0: the last
        edit_fields(fields, 4, nullptr, nullptr);
        EXPECT_EQ(get_edit_field_index(), 3);
    }
    {
        // Each form starts on the field where the previous one stopped, so these blocks depend on
        // their order. The scopes also end one scripted input before the next is created.
        ScriptedConsoleInput input;
        input.Keys({16, 27}); // up the column from field 3 (column 45): field 1
        edit_fields(fields, 4, nullptr, nullptr);
        EXPECT_EQ(get_edit_field_index(), 1);
    }
    {
        ScriptedConsoleInput input;
        input.Keys({13, 27}); // down the column from field 1: field 3
        edit_fields(fields, 4, nullptr, nullptr);
        EXPECT_EQ(get_edit_field_index(), 3);
    }
    EXPECT_EQ(find_field_near_value(fields, 4, 0, 0), 2);
    EXPECT_EQ(find_field_near_row(fields, 4, 0, 0), 2);
    EXPECT_EQ(find_field_near_value(fields, 4, 100, 1), 1);
}

std::vector<int> theHandledKeys;
int theHandlerAnswer = 0;
// Answers 0 for each key except 1001, which returns theHandlerAnswer. It is a plain function
// without captures, so its record lives at namespace scope and has to be cleared before each form.
int RecordKey(int key)
{
    theHandledKeys.push_back(key);
    return key == 1001 ? theHandlerAnswer : 0;
}

TEST_F(FieldEditorTest, CommandKeysGoToTheHandler)
{
    struct Case
    {
        int answer;
        // An answer of 2 makes the form report a change although the value stays 3; answers 0 and
        // 1 leave the result at 0.
        int result;
    } cases[] = {{0, 0}, {2, 1}, {1, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer);
        int value = 3;
        EditField field = IntField(&value, 10);
        theHandledKeys.clear();
        theHandlerAnswer = c.answer;
        ScriptedConsoleInput input;
        input.Keys({11, 12, 15, 129, 1001, 1016, 27});
        EXPECT_EQ(edit_fields(&field, 1, nullptr, RecordKey), c.result);
        // The closing 27 is missing from the list because the form handles it itself.
        EXPECT_EQ(theHandledKeys, (std::vector<int>{11, 12, 15, 129, 1001, 1016}));
        EXPECT_EQ(value, 3);
    }
    // -1 ends the form at once with 1; the keys after it stay unread.
    int value = 3;
    EditField field = IntField(&value, 10);
    theHandledKeys.clear();
    theHandlerAnswer = -1;
    ScriptedConsoleInput input;
    input.Keys({1001, 12, 27});
    EXPECT_EQ(edit_fields(&field, 1, nullptr, RecordKey), 1);
    EXPECT_EQ(theHandledKeys, std::vector<int>{1001});
    EXPECT_TRUE(input.KeyWaiting());
}

TEST_F(FieldEditorTest, WithoutAKeySourceTheFormEndsAtOnce)
{
    int value = 8;
    EditField field = IntField(&value, 10);
    const auto before = kyv::timing::SteadyNow();
    EXPECT_EQ(edit_fields(&field, 1, nullptr, nullptr), 0);
    // An unmoved clock shows that the form did not wait before giving up.
    EXPECT_EQ(kyv::timing::SteadyNow(), before);
    EXPECT_EQ(value, 8);
}

// A terminal that stays quiet until the engine clock has run on for a second.
class LateKey : public ScriptedConsoleInput
{
public:
    explicit LateKey(kyv::timing::SteadyTime due) : due_(due) { KeepWaiting(); }
    bool KeyWaiting() override
    {
        ++polls;
        return kyv::timing::SteadyNow() >= due_;
    }
    // The first key read is the closing one, so the number of polls depends only on the waiting
    // time.
    int ReadKey() override { return 27; }
    int polls = 0;

private:
    kyv::timing::SteadyTime due_;
};

TEST_F(FieldEditorTest, WaitsForAKeyPollingOnTheEngineClock)
{
    int value = 1;
    EditField field = IntField(&value, 10);
    LateKey input(kyv::timing::SteadyNow() + std::chrono::seconds(1));
    EXPECT_EQ(edit_fields(&field, 1, nullptr, nullptr), 0);
    // Polls fall at 0, 0.1 and so on up to 1.0 s; counting both ends gives 11.
    EXPECT_EQ(input.polls, 11); // every 0.1 s
}

TEST_F(FieldEditorTest, AStopRequestEndsAWaitingForm)
{
    CControl control(std::make_unique<CTransmitQueue>(), 4);
    // The event is set before the form opens and no key ever comes, so the stop request is the
    // only thing that can end the wait.
    control.StopAsynchEvent().Set();
    int value = 1;
    EditField field = IntField(&value, 10);
    ScriptedConsoleInput input;
    input.KeepWaiting();
    EXPECT_EQ(edit_fields(&field, 1, nullptr, nullptr), 0);
}

} // namespace
