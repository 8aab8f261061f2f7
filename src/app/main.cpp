#include <iostream>

#include "app/HeadlessRunner.h"
#include "app/window/WindowedRunner.h"

int main(int argc, char** argv) {
    return game::RunScraper({argv + 1, argv + argc}, std::cout, std::cerr, &game::RunWindowed);
}
