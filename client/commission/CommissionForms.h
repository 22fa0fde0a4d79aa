#pragma once

// Registers the commission forms with the shell's form registry.
void registerCommissionForms();
