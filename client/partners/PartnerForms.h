#pragma once

// Makes the partner and brand forms known to the form registry, by class name.
void registerPartnerForms();
