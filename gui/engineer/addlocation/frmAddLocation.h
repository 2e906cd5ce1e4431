#pragma once
// The add-location window: one new paste deposit inserted into the loaded
// board program at a point of the engineering window's main display. It
// proposes a part number that encodes the pad's size, lists stored part
// numbers of a similar size or makes a new one, checks the new name and has
// the engine insert the location. Modeless, owned by the engineering window;
// it unloads itself after an insert or on Cancel.

#include "gui/engineer/addlocation/LocationNames.h"
#include "gui/runtime/forms/Form.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

namespace gui
{

class NumericBox;

class frmAddLocation final : public Form
{
public:
    frmAddLocation();

    // Fills the window from the board program, marks the point on the
    // display and shows the window modeless with the owner.
    void InsertLocation(QWidget* owner, float x, float y);

    QGroupBox* Frame1;
    QLabel* lblTitle;
    QLabel* lblX;
    QLabel* lblY;
    QLabel* lblFill;
    NumericBox* ctlX;
    NumericBox* ctlY;
    NumericBox* ctlFill;
    QPushButton* cmdResize;
    QPushButton* cmdCreatePart;
    QPushButton* cmdGetPartNo;
    QLabel* lblRefDes_1;
    QLineEdit* txtRefDes;
    QLabel* lblPart;
    QComboBox* cboPart;
    QLabel* lblShape;
    QComboBox* cboShape;
    QLabel* lblDeviceType;
    QLineEdit* txtDeviceType;
    QLabel* lblAngle;
    NumericBox* ctlAngle;
    QLabel* lblFeeder;
    QLineEdit* txtFeeder;
    QFrame* fraSep;
    QPushButton* cmdInsert;
    QPushButton* CmdCancel;
    QLabel* lblAlgorithm;
    QComboBox* cboAlgorithm;

    void cmdGetPartNo_Click();
    void cmdCreatePart_Click();
    void cmdResize_Click();
    void cboPart_Click();
    void cboPart_Change();
    void cmdInsert_Click();
    void CmdCancel_Click();
    void UpdateInsertButton();

protected:
    void Form_Load() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LocationNames::PadSize EnteredSize() const;
    void LookUpDeviceType();
    // A box of the window's own: caption as title, answer returned.
    int Ask(const QString& prompt, int buttons) const;
    int AskText(int id, int buttons) const;

    QStringList storedLocations_;
    QStringList storedShapes_;
    QStringList storedPartNumbers_;
    float insertX_ = 0;
    float insertY_ = 0;
    int wholeX_ = 0;
    int wholeY_ = 0;
};

namespace resAddLocation
{
// The window's captions and tool tips in the language at the offset.
void Resources_frmAddLocation(frmAddLocation& form, int languageOffset);
} // namespace resAddLocation

} // namespace gui
