#pragma once

// Makes the partner and brand forms known to the form registry, by class name.
void registerPartnerForms();
// Adds the default column layouts of these forms' grids (registerPartnerForms does it).
void registerPartnerGridDefaults();
// Installs the brand pickers other areas open through core/Picking.h (registerPartnerForms does it).
void installPartnerPickers();
