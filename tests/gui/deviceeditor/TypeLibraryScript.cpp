/*
 * Answers the fake engine's type and folder calls from a library object that the test owns. The
 * add and delete calls change that same object, so later folder lists and searches reflect them.
 * The handlers keep a reference to the library, which must therefore outlive their use by the
 * engine.
 */
#include "TypeLibraryScript.h"

#include "../engineer/EngineerFixture.h"

namespace guitest
{

using kyv::bus::recording::RecordedCall;

// Looks in each folder, the hidden one included, for the exact name with its case.
bool TypeLibrary::Holds(const QString& type) const
{
    for (const auto& [letters, types] : folders)
        if (types.contains(type))
            return true;
    return false;
}

// Both cases of e share one folder, so "E0805" gives "e". Other names give their first letter,
// "r0805" giving "r", and an empty name gives an empty text.
QString KeyLettersOf(const QString& type)
{
    if (type.startsWith(QLatin1String("pa")))
        return QStringLiteral("pa");
    if (type.startsWith(u'e') || type.startsWith(u'E'))
        return QStringLiteral("e");
    return type.left(1);
}

void ScriptTypeLibrary(FakeEngine& engine, TypeLibrary& library)
{
    engine.Returns(
        "IAlgorithm::GetPrimaryAlgorithms",
        {{"algorithms", AlgorithmList({{"Paste", "pa"}, {"Ellipse", "e"}, {"Hidden", "_"}})}});
    engine.AnswersBy("IAlgorithm::GetAlgorithms",
                     [&library](RecordedCall& call)
                     {
                         // Unknown key letters answer an empty list; find is used so that asking
                         // does not create a folder.
                         const auto found = library.folders.find(InputText(call, "keyLetters"));
                         call.SetOutput("algorithms",
                                        TextList(found == library.folders.end() ? QStringList()
                                                                                : found->second));
                     });
    engine.AnswersBy(
        "IAlgorithm::GetKeyLettersForAlgorithm", [](RecordedCall& call)
        { call.SetOutput("keyLetters", EngineText(KeyLettersOf(InputText(call, "algorithm")))); });
    engine.AnswersBy("IAlgorithm::IsValidAlgorithmName",
                     [](RecordedCall& call)
                     {
                         const QString name = InputText(call, "AlgorithmName");
                         const bool valid = name.startsWith(QLatin1String("pa")) ||
                                            name.startsWith(u'e') || name.startsWith(u'E');
                         call.SetOutput("isValid", kyv::com::Variant::FromBool(valid));
                     });
    engine.AnswersBy("IDatabase::Find",
                     [&library](RecordedCall& call)
                     {
                         const QString target = InputText(call, "target");
                         call.SetOutput(
                             "results",
                             TextList(library.Holds(target) ? QStringList{target} : QStringList{}));
                     });
    engine.AnswersBy("IDatabase::AddSimilarDeviceType",
                     [&library](RecordedCall& call)
                     {
                         // The Ellipse folder lists only names with a lower-case e.
                         const QString created = InputText(call, "NewType");
                         // Indexing creates the folder if its letters are new, and a name already
                         // there is appended a second time.
                         if (!created.startsWith(u'E'))
                             library.folders[KeyLettersOf(created)].append(created);
                     });
    engine.AnswersBy("IDatabase::DeleteDeviceType",
                     [&library](RecordedCall& call)
                     {
                         // Removes each occurrence from each folder; a name that is not held
                         // changes nothing.
                         for (auto& [letters, types] : library.folders)
                             types.removeAll(InputText(call, "DeleteType"));
                     });
}

} // namespace guitest
