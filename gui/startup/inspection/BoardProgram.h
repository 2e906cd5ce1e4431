#pragma once
// The shared procedures that load the engine's board program by name,
// rebuild it after CAD changes, rotate it, copy its files to a folder the
// user picks, delete a deposit, and answer questions about the current
// location and the device types of locations.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace gui
{
class Form;
}

namespace gui::General
{

QString GetBoardTemplate();
// Loads the program (only while the machine waits for a board, or before
// the engine reported any state), waits for the engine's request to end and
// captions the window for the level (1 operator, 2 engineer).
void SetBoardTemplate(const QString& board, int level, Form* window);
void LoadAndInspectBoard(const QString& board);
void Remake();
// orientation 1: 180 degrees; any other value 90 degrees.
void RotateBoardTemplate(const QString& unused, int orientation);
void SaveBoardFiles(const QString& board);
void DeleteComponent();

QString GetCurrentLocation();
QString GetCurrentPartNumber();
QString GetCurrentType();
// assigned: the type assigned to the component; otherwise the type
// associated with it as a location (its name in lower case).
QString GetTypeAssociatedWithComponent(bool assigned, QString& component);
QString GetAlgorithmFromLocation(const QString& location);
void GetLocationTypes(const QStringList& locations, QStringList& results, QString& caption,
                      bool typeMode, const QString& deviceTypeName);
std::int16_t GetUntrainedTypeNumber(const QString& deviceTypeName);
bool IsPackageStyleName(const QString& name);
void CheckDatabaseSize();

} // namespace gui::General
