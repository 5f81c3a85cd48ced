#pragma once

// Puts the platform's movie players behind the catalogue's movie seams: help
// clips play in the embedded player inside the help panel, MP4 links of a
// product page in the full-screen player. The program calls it once at
// start-up; tests that want real pictures call it too and undo it with
// uninstallCatalogueMoviePlayers.
void installCatalogueMoviePlayers();
void uninstallCatalogueMoviePlayers();
