// The store's part of the remote catalogue of other products. The catalogue
// builds the download and its parsing; until then the thread the store starts
// at the end of parsing (and when the network comes back with a download owed)
// has nothing to fetch.
#include "content/Store.h"

void Store::downloadingRemoteXMLThread()
{
}
