#pragma once

class ProcedureRegistry;

// aa_insert1, aa_update1, aa_delete1: single-row edits of any table with the client's fragments.
void registerRowProcedures(ProcedureRegistry &registry);
