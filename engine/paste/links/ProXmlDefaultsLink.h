#pragma once
// The per-board settings file's default text belongs to the inspection
// plan generator, above this library: the settings writer reaches it here
// when a board's ".pro.xml" is missing or cannot be parsed. The engine
// program installs it; until then nothing is written (logged once).

#include "engine/frame/links/LinkSlot.h"

#include <string>

struct ProXmlDefaultsLink
{
    virtual ~ProXmlDefaultsLink() = default;
    // Writes the default file at `path` (Windows-style); false when nothing
    // was written.
    virtual bool WriteDefaultProXml(const std::string& path);
};

ProXmlDefaultsLink& pro_xml_defaults_link();
LinkInstallation<ProXmlDefaultsLink> install_pro_xml_defaults_link(ProXmlDefaultsLink& link);
