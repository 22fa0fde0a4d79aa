#pragma once

// Joins the base-data forms to the shell's command registry, under the class names the menu opens.
void registerBaseDataForms();
// Adds the default column layouts of these forms' grids (registerBaseDataForms does it).
void registerBaseDataGridDefaults();
// Installs the service and department pickers other areas open through core/Picking.h (registerBaseDataForms does it).
void installBaseDataPickers();
