#pragma once

// Joins the sales forms to the shell's command registry, under the class names the menu opens.
void registerSalesForms();
// Adds the default column layouts of these forms' grids (registerSalesForms does it).
void registerSalesGridDefaults();
// Installs the sales pickers that the forms of other areas open (引用销售单) with their default column layouts
// (registerSalesForms does it).
void installSalesPickers();
