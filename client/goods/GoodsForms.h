#pragma once

// Registers the goods forms with the shell's form registry.
void registerGoodsForms();
// Adds the default column layouts of these forms' grids (registerGoodsForms does it).
void registerGoodsGridDefaults();
// Installs the goods pickers other areas open through core/Picking.h (registerGoodsForms does it).
void installGoodsPickers();
