// The floor of a first picture: a one-line C++ program, linked with the
// libraries the programs link (libtinfo unused but loaded, as theirs is).
#include <iostream>

int main() { std::cout << "hello\n"; }
