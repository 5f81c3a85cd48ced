#pragma once

#include <string>

// The catalogue's cache folder is worked out once per process, so the test
// program keeps one temporary app home for its whole run; each test starts
// with an empty cache folder and a fresh store.
void clearCatalogueCache();
// The cache folder ("<home>/.../inner_cache").
std::string catalogueCacheFile(const std::string& name);
