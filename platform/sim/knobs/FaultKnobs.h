#pragma once
// A simulator's fault knobs as one table: each knob has a name, a value (as
// text) and a meaning. Tests, the machine profile and simmachine set knobs
// by name with a text value; environment variables only map onto them
// (KYV_SIM_FAULTS names knobs of the simulators inside the engine, see
// EnvironmentFaults.h). The rows are static, one array per simulator, so a
// program can check knob names without the device; FaultKnobs binds them to
// one device.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kyv::sim
{

// One knob as the table shows it.
struct FaultKnob
{
    std::string name;
    std::string value;
    std::string meaning;
    bool operator==(const FaultKnob&) const = default;
};

// One knob of a device's table.
template <class Device> struct FaultKnobRow
{
    std::string_view name;
    std::string_view meaning;
    // Takes a text value; false when the text is not a value of the knob
    // (nothing changes then).
    bool (*set)(Device& device, std::string_view value);
    // The knob's value now, in the form `set` takes.
    std::string (*get)(Device& device);
};

// "'<value>' is not a value of <name>: <meaning>".
std::string RefusedValueText(std::string_view name, std::string_view value,
                             std::string_view meaning);
// "unknown fault knob '<name>'".
std::string UnknownKnobText(std::string_view name);

// One "name=value" of a settings list; nothing when it has no "=" or no name.
struct KnobSetting
{
    std::string_view name;
    std::string_view value;
};
std::optional<KnobSetting> SplitKnobSetting(std::string_view text);
// The settings of a list separated by ';' (blanks around them ignored,
// empty entries skipped).
std::vector<std::string_view> SplitKnobSettings(std::string_view list);

template <class Device> class FaultKnobs
{
public:
    FaultKnobs(Device& device, std::span<const FaultKnobRow<Device>> rows)
        : device_(device), rows_(rows)
    {
    }

    std::vector<FaultKnob> Table() const
    {
        std::vector<FaultKnob> table;
        for (const FaultKnobRow<Device>& row : rows_)
            table.push_back({std::string(row.name), row.get(device_), std::string(row.meaning)});
        return table;
    }

    std::optional<std::string> Value(std::string_view name) const
    {
        if (const FaultKnobRow<Device>* row = Find(name))
            return row->get(device_);
        return std::nullopt;
    }

    // Sets one knob; false, with `error`, for an unknown knob or a value it
    // refuses.
    bool Set(std::string_view name, std::string_view value, std::string& error)
    {
        const FaultKnobRow<Device>* row = Find(name);
        if (!row)
        {
            error = UnknownKnobText(name);
            return false;
        }
        if (!row->set(device_, value))
        {
            error = RefusedValueText(name, value, row->meaning);
            return false;
        }
        return true;
    }

    // Sets every "name=value" of a list separated by ';', in order; stops at
    // the first it refuses (false, with `error`).
    bool Apply(std::string_view list, std::string& error)
    {
        for (std::string_view text : SplitKnobSettings(list))
        {
            const std::optional<KnobSetting> setting = SplitKnobSetting(text);
            if (!setting)
            {
                error = "not a fault knob setting (name=value): '" + std::string(text) + "'";
                return false;
            }
            if (!Set(setting->name, setting->value, error))
                return false;
        }
        return true;
    }

private:
    const FaultKnobRow<Device>* Find(std::string_view name) const
    {
        for (const FaultKnobRow<Device>& row : rows_)
            if (row.name == name)
                return &row;
        return nullptr;
    }

    Device& device_;
    std::span<const FaultKnobRow<Device>> rows_;
};

// True when the rows have a knob of that name.
template <class Device>
bool HasKnob(std::span<const FaultKnobRow<Device>> rows, std::string_view name)
{
    for (const FaultKnobRow<Device>& row : rows)
        if (row.name == name)
            return true;
    return false;
}

} // namespace kyv::sim
