/*
 * Finds CIF data blocks by scanning tokens. next_data_block() skips to the next data_ token, then
 * reads the block up to the following data_ or the end, noting whether it holds a cell edge or an
 * atom-site loop. find_data_block() walks the blocks in order and seeks back to the start of the
 * chosen one, so its contents can be read again from there.
 */
#include "cif/data_blocks.hpp"

#include <string_view>
#include <vector>

#include "cif/atom_sites.hpp"
#include "cif/cell_block.hpp"
#include "cif/cif_structure.hpp"
#include "cif2at/failure.hpp"
#include "common/ascii.hpp"

namespace cif2at {

namespace {

constexpr std::string_view kDataPrefix = "data_";

}  // namespace

std::optional<DataBlock> next_data_block(CifReader& cif) {
  CifToken token = cif.next();
  // Tokens before the next data_ are passed over; a loop there is stepped over through
  // skip_loop_values(), which passes plain value lines whole.
  while (token.kind != TokenKind::Data) {
    if (token.kind == TokenKind::End) return std::nullopt;
    if (token.kind == TokenKind::Loop) {
      read_loop_names(cif);
      skip_loop_values(cif);
    }
    token = cif.next();
  }
  DataBlock block;
  // A Data token's text begins with data_, so the name is what follows it: data_quartz gives
  // quartz.
  block.name = token.text.substr(kDataPrefix.size());
  block.line = token.line;
  block.start = cif.mark();
  for (;;) {
    token = cif.next();
    switch (token.kind) {
      case TokenKind::Name:
        block.holds_cell = block.holds_cell || names_cell_edge_a(token.text);
        read_item_value(cif);
        break;
      case TokenKind::Loop:
        block.holds_atom_sites = holds_atom_sites(read_loop_names(cif)) || block.holds_atom_sites;
        skip_loop_values(cif);
        break;
      case TokenKind::Data:
        cif.put_back();
        return block;
      case TokenKind::End:
        return block;
      case TokenKind::Value:
      case TokenKind::Reserved:
        break;
    }
  }
}

DataBlock find_data_block(CifReader& cif, std::string_view name) {
  while (std::optional<DataBlock> block = next_data_block(cif)) {
    if (!iequals(block->name, name)) continue;
    if (!block->holds_cell) {
      throw Failure(FailureKind::BadValue, cif.file_name(), block->line,
                    "data block " + in_quotes(block->name) + " holds no _cell_length_a");
    }
    cif.seek(block->start);
    return *block;
  }
  throw Failure(FailureKind::BadValue, cif.file_name(), 0, "no data block named " + in_quotes(name));
}

}  // namespace cif2at
