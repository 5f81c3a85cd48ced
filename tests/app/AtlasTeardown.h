#pragma once

#include <memory>

class HeadlessHost;

// Stops the renderer's worker, closes the host and resets the shared state
// (store, managers, user defaults), so that the next test starts afresh.
void tearDownAtlas(std::unique_ptr<HeadlessHost>& host);
