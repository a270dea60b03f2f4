# Alt-P in a real terminal: the sheets of a double-sided run in block and
# shade characters, PgDn to the next sheet, W for their PDF beside the
# document, Esc back to the menu as it was. The printer port is never
# opened: no spool file appears.
source "$(dirname "$0")/lib.bash" "$1"

command -v pdfinfo >/dev/null || e2e_fail "pdfinfo is not installed (scripts/install-deps)"
dir="$E2E_DIR/sheets"
mkdir -p "$dir"
# Double sided, a gutter of 8, page numbers at the bottom right, no leader
# page, colour.
printf '0 11.000000 8.500000 6 60 0 8 0 70 0 1 6 1 0 3' >"$dir/RECTOVER.CFG"
for i in $(seq 1 150); do printf 'Line %d of the essay, long enough to be seen on the sheet.\r\n' "$i"; done \
  >"$dir/ESSAY.DOC"

export RECTOVER_LPT1="$dir/out.prn"
e2e_start sheets ESSAY
e2e_wait_text sheets "Your Selection"
menu=$(e2e_screen sheets)

e2e_keys sheets M-p
e2e_wait_text sheets "^ *page 1 of 3 · sheet 1 of 2 · front$"
e2e_row sheets 1 | grep -q "╔.* front .*╗  ┌.* back .*┐" || e2e_fail "no outlines of the sheet" sheets
e2e_screen sheets | grep -q "[░▒▓█]" || e2e_fail "no text on the sheet" sheets
e2e_keys sheets PageDown
e2e_wait_text sheets "^ *page 3 of 3 · sheet 2 of 2 · front$"

e2e_keys sheets w
e2e_wait_text sheets "Sheets written to $dir/ESSAY\.pdf"
pages=$(pdfinfo "$dir/ESSAY.pdf" | sed -n 's/^Pages: *//p')
[ "$pages" = 2 ] || e2e_fail "ESSAY.pdf has '$pages' pages, not 2" sheets

e2e_keys sheets Escape
e2e_wait_text sheets "Your Selection"
[ "$(e2e_screen sheets)" = "$menu" ] || e2e_fail "the menu is not as it was" sheets
[ ! -e "$dir/out.prn" ] || e2e_fail "the printer port was written" sheets

e2e_quit sheets
e2e_pass
