#pragma once

// Registers the goods forms with the shell's form registry.
void registerGoodsForms();
