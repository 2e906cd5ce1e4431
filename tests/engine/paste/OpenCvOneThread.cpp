// OpenCV computes some of these tests' reference results. On its own
// thread pool its workers race in ways ThreadSanitizer reports inside
// OpenCV; the references run on one thread instead, so the sanitizer
// watches the threads of our code only and nothing of ours is suppressed.

#include <opencv2/core/utility.hpp>

namespace
{

[[maybe_unused]] const bool theReferencesRunOnOneThread = (cv::setNumThreads(1), true);

} // namespace
