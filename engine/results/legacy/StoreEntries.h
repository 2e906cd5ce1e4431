#pragma once
// The older code's entries to the results store. Apart from
// init_results_store they work on theResultsStore; without a store they
// answer as for an index outside the committed records and change nothing.

#include <memory>

class ResultsStore;
struct Location;

// Board name "NoBoard", barcode "BarCode0", report number -1, then
// Configure(capacity, 36, 1, 2, 4).
bool init_results_store(ResultsStore& store, int capacity);
// The store made at start-up for `capacity` records (the older
// configuration's maximum number of CAD rows); null, logged, when it cannot
// be configured.
std::unique_ptr<ResultsStore> make_results_store(int capacity);

// The current record's defaults.
void reset_current_result();
// Commit; the number of records that became committed (0 without a store).
int commit_results();
// Integer 9 / integer 10 of committed record `index`; -1 outside.
int get_result_errors(int index);
int get_result_saved_errors(int index);
// Integer 5 / integer 7 of committed record `index`; 0 outside.
int get_result_x_offset(int index);
int get_result_y_offset(int index);
// Integer 8 of committed record `index`; 0 outside.
int get_result_skew(int index);
// The location of committed record `index`; null outside.
const Location* get_result_location(int index);
