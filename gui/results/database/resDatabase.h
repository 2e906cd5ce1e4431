#pragma once
// The captions of the database window and of its existing-file question in
// the current language; each step on its own, a failing one skipped.

#include <QString>

namespace gui
{
class frmDatabase;
class frmNewDatabaseOption;
} // namespace gui

namespace gui::resDatabase
{
void Resources_frmDatabase(frmDatabase& form, int& languageOffset);
} // namespace gui::resDatabase

namespace gui::resNewDatabaseOption
{
void Resources_frmNewDatabaseOption(frmNewDatabaseOption& form, const QString& fileName);
} // namespace gui::resNewDatabaseOption
