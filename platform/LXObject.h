// The common base of objects that callers hold without knowing their class and tell apart by dynamic_cast (the open
// modules: Bibles, books, commentaries).
#pragma once

class TObject
{
public:
    TObject() = default;
    TObject(const TObject &) = default;
    TObject &operator=(const TObject &) = default;
    virtual ~TObject();
};
