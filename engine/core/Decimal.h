#pragma once
// Floats written as their shortest decimal: the fewest significant digits that read back as the
// same float, so files say 0.1, not 0.100000001.

namespace ms {

// The value of the shortest decimal of `f`, as a double (0.1f gives 0.1). Infinities and NaN come
// back as they are.
double shortestDecimal(float f);

// The same by trying 1 to 9 significant digits in turn: for standard libraries without a
// floating-point std::to_chars (the browser build's libc++ 13). Exposed so that tests hold it to
// std::to_chars where both exist.
double shortestDecimalBySearch(float f);

}  // namespace ms
