#pragma once
// A small component type library on the fake engine, kept by the test and
// changed by the engine calls that change it: the folders Paste ("pa"),
// Ellipse ("e") and the hidden "_", each with its types in order. The
// engine's answers follow it: the folders and their types, the key letters
// of a name ("pa", "e" for e or E, else its first letter), whether a name
// is a valid algorithm name (pa, e or E first), Find of a device type
// (exact name), and the copies and deletions of types.

#include "FakeEngine.h"

#include <QString>
#include <QStringList>

#include <map>

namespace guitest
{

struct TypeLibrary
{
    std::map<QString, QStringList> folders{
        {"pa", {"pa_0400x0200f100", "pa_0300x0300f100", "pa_0200x0100f050"}},
        {"e", {"e0805"}},
        {"_", {}},
    };
    bool Holds(const QString& type) const;
};

QString KeyLettersOf(const QString& type);
void ScriptTypeLibrary(FakeEngine& engine, TypeLibrary& library);

} // namespace guitest
