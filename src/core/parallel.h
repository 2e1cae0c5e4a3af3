#pragma once

#include <functional>

// Runs work(0) … work(count - 1), each once, on the calling thread and on as many idle threads of
// the global pool as help (never waiting for one to come free), and returns once all have run.
// For pieces of one job that share nothing: the order they run in is not defined.
namespace Parallel {

void forEach(int count, const std::function<void(int)> &work);

} // namespace Parallel
