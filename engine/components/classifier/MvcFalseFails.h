#pragma once
// False fails of the chip classifier: the ring of the last 128 failed
// classifications (so a false fail can be repaired by component and board
// barcode), the insertion of a vector as a good or bad sample with its logs,
// and the diagnostic list of known types. Insertions change the database
// under the store's exclusive lock; the ring has its own lock.

#include <string>
#include <string_view>

inline constexpr int kMvcFailedRing = 128;

// Called by the classifier when it calls a component bad.
void record_failed_classification(const int* values, std::string_view component,
                                  std::string_view type, int oldResult);
// Closes log/failed_mvc.log (opened again by the next failure).
void close_failed_mvc_log();
// Ring position repaired or found repaired before; -1 no ring, -2 not found.
int repair_mvc_false_fail(std::string_view component, std::string_view barcode);
// The one-line form of the false-fail list ("R <barcode> <component> ...");
// -2 when the line names no barcode and component.
int repair_mvc_false_fail_line(std::string_view line);
// 0 when inserted (also when the type's list could not take it), -1 when the
// sample array is full.
int insert_mvc_false_fail(std::string_view component, std::string_view type, bool good,
                          const int* values);
// Inserts the last classified vector, inspecting the component again first
// when it was not the last one classified.
int reinspect_for_mvc(std::string_view component, std::string_view type, bool good);
// Appends the known types to log/mvc_ff_list.txt, marking type.
void search_mvc_false_fail_list(std::string_view type);
// The ring's names as the repair compares them: a '-' as second or third
// character reads ':'.
std::string mvc_ring_component_name(std::string_view component);
// Forgets the ring and closes its log (tests).
void reset_mvc_failed_ring();
