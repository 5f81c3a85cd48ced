/*
 * Winds down the renderer while the host still exists, then destroys the host, and only then
 * resets the shared singletons, with the user defaults last.
 */
#include "AtlasTeardown.h"

#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/Store.h"
#include "engine/SystemAreaLoader.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/host/HeadlessHost.h"

void tearDownAtlas(std::unique_ptr<HeadlessHost>& host)
{
    auto renderer = SystemAreaLoader::center();
    renderer->removeAllTasks();
    renderer->waitForWorker();
    renderer->exitCreater(false);
    host.reset();
    Store::resetInstance();
    MainManager::resetCenter();
    Logic::resetCenter();
    NSUserDefaults::resetStandardUserDefaults();
}
