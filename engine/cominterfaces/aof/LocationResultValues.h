#pragma once
// A location's result record as the ComponentResults values 0 to 15 that the
// action-on-failure and database objects hand their clients.

#include <array>
#include <cstdint>

class ResultRecord;

constexpr std::size_t kLocationResultValues = 16;

std::array<std::int32_t, kLocationResultValues> LocationResultValues(const ResultRecord& record);
