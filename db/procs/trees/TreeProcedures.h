#pragma once

// Category trees: adding a node under its parent, changing or moving a node, deleting the whole tree of a table.
// The client's value list, set list and duplicate conditions are fragments for the translator; the server places
// the node (key, parent and level code).

#include "Procedure.h"

namespace Procedures {
using namespace Proc;

// Adds a node under @iParentid (-1: at the top level) with the value list of the node editors, unless a row
// matches the duplicate condition or has the same code. The key column @strTbid must be the table's key.
struct aa_inserttree
    : Declaration<"aa_inserttree",
          Shape<Returns, In<"@strTbName", Text<50>>, In<"@strFldContent", Text<500>>, In<"@strCondition", Text<100>>,
              In<"@strTbid", Text<50>>, In<"@iParentid", Int>, Out<"@strMsg", Text<200>>>>
{
    static void body(Context &call);
};

// Changes node @iTbid with the set list unless another node has the code @strCheckFld (a quoted literal) or the
// node's new code; a parent other than its own moves the node with its subtree. @iFlag is not used (always 0).
struct aa_updatetree : Declaration<"aa_updatetree",
                           Shape<Returns, In<"@iFlag", Int>, In<"@strTbName", Text<50>>,
                               In<"@strFldContent", Text<500>>, In<"@strCheckFld", Text<100>>, In<"@strTbid", Text<50>>,
                               In<"@iTbid", Int>, In<"@iParentid", Int>, Out<"@strMsg", Text<200>>>>
{
    static void body(Context &call);
};

// Deletes every category of the tree, unless goods, partners or items still refer to one of them.
struct aa_deletetree
    : Declaration<"aa_deletetree", Shape<Returns, In<"@strTbName", Text<50>>, InOut<"@strMsg", Text<200>>>>
{
    static void body(Context &call);
};

using TreeProcedures = Family<aa_inserttree, aa_updatetree, aa_deletetree>;
}
