// The generated interfaces, types and admission table against the contract.

#include "Veskor/VeskorAdmission.h"
#include "Veskor/VeskorInterfaces.h"

#include <gtest/gtest.h>

#include <string>

// Adds up the method counts of the sixteen interfaces that clients call and checks the sum, then
// pins the event interface and the main interface one by one.
TEST(GeneratedLayer, InterfacesHoldTheContractsMethodCounts)
{
    const int counts[] = {IKT4::kMethodCount,
                          IBoard::kMethodCount,
                          IActionOnFailure::kMethodCount,
                          IView::kMethodCount,
                          IDisplay::kMethodCount,
                          IFiducial::kMethodCount,
                          IStage::kMethodCount,
                          IDatabase::kMethodCount,
                          IOptions::kMethodCount,
                          IInspect::kMethodCount,
                          ICalibration::kMethodCount,
                          IAlgorithm::kMethodCount,
                          IColour::kMethodCount,
                          IImages::kMethodCount,
                          ICad::kMethodCount,
                          ILightingController::kMethodCount};
    int total = 0;
    for (int count : counts)
        total += count;
    // The admission table below must hold the same number of rules, so a method added to one of
    // these interfaces changes both figures.
    EXPECT_EQ(total, 444); // the events come on top
    EXPECT_EQ(IEventSet::kMethodCount, 17);
    EXPECT_EQ(IKT4::kMethodCount, 23);
    EXPECT_STREQ(IKT4::kBusName, "Veskor.IKT4");
    // This is a comparison of characters, so the braces and the capital letters count too.
    EXPECT_STREQ(IKT4::kIid, "{83527521-36E5-4338-8BC6-0FE09ADCD2B5}");
}

TEST(GeneratedLayer, EnumerationValuesAreTheWireValues)
{
    // Some values are negative, so they must keep their sign on the way to a client. The pump's
    // test expects this one in the sink as -128.
    EXPECT_EQ(kyvWaitingForInput, -128);
    EXPECT_EQ(kyvErrorBarcode, 10);
    EXPECT_EQ(kyvLogAll, -1);
    EXPECT_EQ(static_cast<int>(KyvColour::kyvMAGENTA), 5);
    EXPECT_EQ(sizeof(SystemState), 4u);
}

TEST(GeneratedLayer, AdmissionTableCoversEveryMethodWithItsRule)
{
    // One rule for each method summed above. The seventeen events have none, which the lookup of
    // EvKill at the end confirms.
    EXPECT_EQ(kyv::bus::VeskorAdmissionRules().size(), 444u);
    struct Case
    {
        const char* interfaceName;
        const char* method;
        bool admitted;
        kyv::bus::AdmissionKind kind;
        bool asynchronous;
        int mask;
    };
    // The rows cover both admitted kinds, synchronous and asynchronous methods, and one method
    // that is not admitted. Masks are compared whole, from a single bit (1, 32) to all eight low
    // bits (255).
    const Case cases[] = {
        {"IKT4", "InitialiseKT4", true, kyv::bus::kAdmitSingle, true, 255},
        {"IKT4", "SetInspectionMode", true, kyv::bus::kAdmitShared, false, 203},
        {"IKT4", "StartInspectBoard", true, kyv::bus::kAdmitSingle, true, 1},
        {"IKT4", "ClearAlarm", true, kyv::bus::kAdmitShared, false, 32},
        {"IBoard", "SetBlockSkipMode", true, kyv::bus::kAdmitShared, false, 193},
        {"IKT4", "ReleaseKT4", false, kyv::bus::kAdmitExclusive, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.interfaceName) + "::" + c.method);
        const auto* rule = kyv::bus::FindVeskorAdmission(c.interfaceName, c.method);
        // This has to be an assertion, since the rule is read through the pointer right after it.
        // A missing rule ends the test, and the trace names the row.
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(rule->admitted, c.admitted);
        // For a method that is not admitted, only that fact is checked. The kind, flag and mask in
        // the ReleaseKT4 row merely fill the columns.
        if (c.admitted)
        {
            EXPECT_EQ(rule->kind, c.kind);
            EXPECT_EQ(rule->asynchronous, c.asynchronous);
            EXPECT_EQ(rule->stateMask, c.mask);
        }
    }
    // An unknown pair is answered with null, so whoever looks up a rule must test the pointer
    // before using it.
    EXPECT_EQ(kyv::bus::FindVeskorAdmission("IEventSet", "EvKill"), nullptr);
    EXPECT_EQ(kyv::bus::FindVeskorAdmission("IKT4", "NoSuchMethod"), nullptr);
}

TEST(GeneratedLayer, RecordsConvertToVariantRecordsAndBack)
{
    SAlgorithmProperty property;
    property.name = "Threshold";
    property.type = kyvEnum;
    property.readOnly = VARIANT_TRUE;
    property.resourceId = 17;
    property.category = kyvBridging;
    property.extra = "0 - Off;1 - On";

    // A record carries its type name and its fields by position. The six fields follow the order
    // of the assignments above, so index 2 is readOnly and must be a COM boolean.
    const kyv::com::Record record = ToRecord(property);
    EXPECT_EQ(record.typeName, "SAlgorithmProperty");
    ASSERT_EQ(record.fields.size(), 6u);
    EXPECT_EQ(record.fields[2].Type(), kyv::com::VT_BOOL);

    SAlgorithmProperty back;
    ASSERT_TRUE(FromRecord(record, back));
    EXPECT_EQ(back, property);

    sAlgorithm other;
    // The type name decides first of all whether a record fits: an intact record is still refused
    // by another structure.
    EXPECT_FALSE(FromRecord(record, other)); // another record type
    kyv::com::Record shortRecord = record;
    // Five fields instead of six: a record that is too short is refused, not filled up with
    // defaults.
    shortRecord.fields.pop_back();
    EXPECT_FALSE(FromRecord(shortRecord, back));
    kyv::com::Record wrongField = record;
    // The first field is the name, a text. A number in its place makes the conversion fail and is
    // not turned into text.
    wrongField.fields[0] = kyv::com::Variant::I4(3);
    EXPECT_FALSE(FromRecord(wrongField, back));
}
