#pragma once
// The nodes of the preference window's tree: key, text, place, when the
// node is present and the page its click shows. Loading and the language
// change build the tree from this one table, in its order; the click
// handler looks the page up by key. A page of a later feature joins the
// window by its row here.

#include <QString>

#include <functional>
#include <vector>

namespace gui
{

class PreferencePage;
class PreferencePageHost;

struct PreferenceNode
{
    const char* key;
    // The node's text: the string id in the current language, or the fixed
    // text when the id is 0.
    int textId;
    const char* fixedText;
    // The parent node's key; null for a node at the top.
    const char* parentKey;
    // The node is added only while this holds (null: always).
    std::function<bool()> present;
    // The page the node's click shows, made over the window.
    std::function<PreferencePage*(PreferencePageHost&)> makePage;
    // After showing the page the XY table is switched on.
    bool enableXYTable;
};

const std::vector<PreferenceNode>& PreferenceNodes();
const PreferenceNode* FindPreferenceNode(const QString& key);
QString NodeText(const PreferenceNode& node);

} // namespace gui
