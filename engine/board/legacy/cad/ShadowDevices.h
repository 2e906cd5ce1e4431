#pragma once
// Shadow ("anded") devices: a second device at the place of a component,
// inspected with a type of its own, named "<parent>-sh".

#include <string>

struct dev;

// Appends the shadow device of a device; the new device count, -1 when the
// table is full.
int make_shadow_device(const dev& component);
// The shadow device's type: by its board part name, else by the part-number
// candidate, else by the shape candidate.
void find_shadow_type(std::string& type, const std::string& shadowName,
                      const std::string& partNumberCandidate, const std::string& shapeCandidate);
// 1 = added and written, 0 = answered no, -1 = not found or no file.
int insert_shadow_device(const std::string& name);
// The number added; -1 when no file, -2 when answered no.
int insert_shadow_devices_of_type(const std::string& type, int ask);
