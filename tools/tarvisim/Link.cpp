/*
 * Funnels text and single bytes into the virtual byte-span send.
 */
#include "Link.h"

void Link::send(std::string_view text) { send(std::span(reinterpret_cast<const uint8_t *>(text.data()), text.size())); }

void Link::send(uint8_t byte) { send(std::span(&byte, 1)); }
