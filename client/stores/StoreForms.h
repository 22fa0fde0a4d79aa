#pragma once

// Registers the store forms with the shell's form registry.
void registerStoreForms();
// Adds the default column layouts of these forms' grids (registerStoreForms does it).
void registerStoreGridDefaults();
// Installs the store and price-name pickers other areas open through core/Picking.h (registerStoreForms does it).
void installStorePickers();
