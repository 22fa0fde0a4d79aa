#pragma once

// Joins the customer forms to the shell's command registry.
void registerCustomerForms();
// Adds the default column layouts of these forms' grids (registerCustomerForms does it).
void registerCustomerGridDefaults();
// Installs the customer pickers other areas open through core/Picking.h (registerCustomerForms does it).
void installCustomerPickers();
