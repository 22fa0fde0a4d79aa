#pragma once

// Registers the store forms with the shell's form registry.
void registerStoreForms();
