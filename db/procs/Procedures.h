#pragma once

// Registers every stored-procedure family in ProcedureRegistry::global(). Safe to call more than once and from
// several threads; the families are added the first time only.
void registerAllProcedures();
