#include <iostream>

int main()
{
    std::cerr << "Casket Keeper is being built; no front end is available yet.\n";
    return 1;
}
