#pragma once

#include "SqlFragmentTranslator.h"

// A posting that cannot be made (stock short, a wrong store, an item settled elsewhere): the operation that posts
// is refused with its text and the request rolls back, generated bills included.
class PostingRefused : public AccessRefused
{
public:
    using AccessRefused::AccessRefused;
};
