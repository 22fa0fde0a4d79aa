#pragma once

class ProcedureRegistry;

// aa_querytable: the generic query behind every list, picker and lookup of the client.
void registerQueryProcedures(ProcedureRegistry &registry);
