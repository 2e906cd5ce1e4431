#pragma once
// The component type editor's three forms bound to a device type record:
// the component form (its dimensions), the threshold form (labels and field
// count by light type and family) and the colour form.

#include "engine/board/legacy/library/DeviceTypeRecord.h"
#include "engine/image/legacy/FieldEditor.h"

#include <string>
#include <variant>

constexpr int kComponentFormFields = 36;
constexpr int kComponentFormShortFields = 34;
constexpr int kThresholdFormFields = 8;
constexpr int kColourFormFields = 4;
// The light type whose joint lighting adds fields to the forms.
constexpr int kJointLightType = 2;
// The scale letters of the forms: "c" fields are lengths.
constexpr const char* kComponentFormScales = "--cccccccccccccccccccccccccccccccc";
constexpr const char* kThresholdFormScales = "-cc-";

// Multiplies the maximum of every field whose letter is "c" by 25 when
// lengths are in microns (the forms are bound afresh each time, so the
// factor is applied once to the bound maxima).
void scale_form_limits(EditField* fields, int n, const char* letters);

// Binds the component form to the record: the number of fields shown (34,
// or 36 for "s" and "z" types under joint lighting). Labels of fields 1-33
// come from the type-name file when it names them for the type's family.
int bind_component_form(EditField* fields, DeviceTypeRecord& record, int lightType);
// Binds the threshold form: the number of fields shown.
int bind_threshold_form(EditField* fields, DeviceTypeRecord& record, int lightType);
void bind_colour_form(EditField* fields, DeviceTypeRecord& record);

// The body colour's training label for the family: no text (0) when no type
// is bound, "<Auto Classifying>" or "<Auto Training>" for an automatic
// body colour (4, or 5 for "r", "c" and "t"), else the number.
std::variant<int, std::string> training_mode_label(const DeviceTypeRecord* bound, char family,
                                                   int trainingMode);
