/*
 * Edits four bridging settings held by the engine, using one check box and three number boxes.
 * Page_Load fills the controls through InitialiseAutoBridgingTab, and Page_Unload sends them back
 * through EndAutoBridgingTab. The tag strings join the two directions: BoxOf turns a tag read from
 * the engine into its box, and the same constants label the values on the way out. The on/off
 * setting is written from autoBridgeActive, not from the check box, so the flag must follow every
 * change of the box.
 */
#include "gui/preferences/bridging/frmPrefAutoBridging.h"

#include "gui/preferences/client/ProfileClient.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/text/Conversions.h"

#include <QFont>

namespace gui
{

namespace
{

// These tags are matched exactly, case included, when reading and are sent unchanged when writing,
// so a changed spelling breaks both directions.
const QString kActive = QStringLiteral("Active");
const QString kRatio = QStringLiteral("MinLongSideToShortSideRatioBy100");
const QString kLongSide = QStringLiteral("MaxLongSideMicrons");
const QString kBgaSize = QStringLiteral("MaxBGASizeMicrons");

QLabel* RuleLabel(QWidget* frame, const char* name, int top, bool underlined = false)
{
    auto* label = PlaceNamed(new QLabel(frame), name, 120, top, 5500, 285);
    QFont font = label->font();
    font.setUnderline(underlined);
    label->setFont(font);
    return label;
}

// A rule's number: at least 1, no upper limit.
NumericBox* RuleBox(QWidget* frame, const char* name, int top)
{
    auto* box = PlaceNamed(new NumericBox(name, frame), name, 2400, top, 1095, 285);
    box->SetMaximumEnabled(false);
    // The box holds its minimum until InitialiseAutoBridgingTab puts in a stored or default
    // number.
    box->SetMinimum(1);
    box->SetMinimumEnabled(true);
    box->SetValue(1);
    return box;
}

} // namespace

frmPrefAutoBridging::frmPrefAutoBridging(PreferencePageHost& host)
    : PreferencePage("frmPrefAutoBridging", host),
      Frame1(PlaceNamed(new QGroupBox(this), "Frame1", 60, 0, 5805, 3255)),
      SSCheck1(PlaceNamed(new CheckBox("SSCheck1", Frame1), "SSCheck1", 120, 240, 5500, 315)),
      Label6(RuleLabel(Frame1, "Label6", 660, true)), Label1(RuleLabel(Frame1, "Label1", 1020)),
      numMaxLongToShortBy100(RuleBox(Frame1, "numMaxLongToShortBy100", 1020)),
      Label5(RuleLabel(Frame1, "Label5", 1380)), Label2(RuleLabel(Frame1, "Label2", 1740)),
      numMaxLongSideMicrons(RuleBox(Frame1, "numMaxLongSideMicrons", 1740)),
      Label4(RuleLabel(Frame1, "Label4", 2160, true)), Label3(RuleLabel(Frame1, "Label3", 2520)),
      numMaxBGASizeMicrons(RuleBox(Frame1, "numMaxBGASizeMicrons", 2520)),
      Defaults(PlaceNamed(new QPushButton(Frame1), "Defaults", 4440, 2820, 1215, 345))
{
    SizeTwips(*this, 5925, 3375);
    QFont bold = Label5->font();
    bold.setBold(true);
    Label5->setFont(bold);
    // The labels are wide enough to run under the boxes: Label1 spans 120 to 5620 twips, and the
    // box on its row spans 2400 to 3495. Raising the boxes keeps them on top.
    for (NumericBox* box : {numMaxLongToShortBy100, numMaxLongSideMicrons, numMaxBGASizeMicrons})
        box->raise();
    // Any state other than Checked counts as off.
    SSCheck1->OnValueSet([this] { autoBridgeActive = SSCheck1->Value() == CheckBox::Checked; });
    // Changes the controls only; the engine gets the defaults when the page is unloaded.
    connect(Defaults, &QPushButton::clicked, this,
            [this] { Guarded("Defaults_Click", [this] { InitialiseAutoBridgingTab(true); }); });
}

void frmPrefAutoBridging::Page_Load()
{
    // Cleared first, so the flag stays off when the configuration brings no Active tag.
    autoBridgeActive = false;
    InitialiseAutoBridgingTab(false);
    TextStep(4094, CaptionOf(Frame1));
    TextStep(4031, CaptionOf(SSCheck1));
    TextStep(4032, CaptionOf(Label6));
    TextStep(4033, CaptionOf(Label1));
    TextStep(4038, CaptionOf(Label5));
    TextStep(4034, CaptionOf(Label2));
    TextStep(4035, CaptionOf(Label4));
    TextStep(4036, CaptionOf(Label3));
    TextStep(4037, CaptionOf(Defaults));
}

NumericBox* frmPrefAutoBridging::BoxOf(const QString& tag) const
{
    if (tag == kRatio)
        return numMaxLongToShortBy100;
    if (tag == kLongSide)
        return numMaxLongSideMicrons;
    if (tag == kBgaSize)
        return numMaxBGASizeMicrons;
    return nullptr;
}

void frmPrefAutoBridging::InitialiseAutoBridgingTab(bool useDefaults)
{
    // Any box other than the first two gets the BGA default, so a fourth rule box would need a
    // case of its own here.
    const auto defaultOf = [this](const NumericBox* box)
    {
        return box == numMaxLongToShortBy100  ? kDefaultRatio
               : box == numMaxLongSideMicrons ? kDefaultLongSide
                                              : kDefaultBgaSize;
    };
    // Returns before the engine is asked, so no stored value can overwrite the defaults.
    if (useDefaults)
    {
        SSCheck1->SetValue(CheckBox::Unchecked);
        autoBridgeActive = false;
        for (NumericBox* box :
             {numMaxLongToShortBy100, numMaxLongSideMicrons, numMaxBGASizeMicrons})
            box->SetValue(defaultOf(box));
        return;
    }
    const ProfileClient::TagValues stored = ProfileClient().AutoBridgeXMLValues();
    // Tags and values are parallel lists, and the tag list must be at least as long as the value
    // list that bounds the loop. A rule whose tag does not come up keeps what its box holds.
    for (qsizetype i = 0; i < stored.values.size(); ++i)
    {
        const QString& tag = stored.tags[i];
        const QString& value = stored.values[i];
        if (tag == kActive)
        {
            // The comparison ignores case: "True" and "true" switch bridging on, while "1" or an
            // empty text switches it off.
            const bool on = value.toUpper() == QLatin1String("TRUE");
            SSCheck1->SetValue(on ? CheckBox::Checked : CheckBox::Unchecked);
            autoBridgeActive = on;
        }
        else if (NumericBox* box = BoxOf(tag))
        {
            // Empty text means the rule's default, for example 3175 for MaxLongSideMicrons; other
            // text is converted by Val.
            box->SetValue(value.isEmpty() ? defaultOf(box) : Val(value));
        }
    }
}

void frmPrefAutoBridging::EndAutoBridgingTab()
{
    // Both lists open with an empty entry, so the settings sit at indexes 1 to 4. A tag and its
    // value must keep the same index.
    const QStringList tags{QString(), kActive, kRatio, kLongSide, kBgaSize};
    const QStringList values{
        QString(), autoBridgeActive ? QStringLiteral("TRUE") : QStringLiteral("FALSE"),
        NumberText(numMaxLongToShortBy100->Value()), NumberText(numMaxLongSideMicrons->Value()),
        NumberText(numMaxBGASizeMicrons->Value())};
    ProfileClient().SetAutoBridgeXMLValues(tags, values);
}

} // namespace gui
