# Writes OUT, a script naming the page's file store after the packaged term
# table (TABLE): a new table gets a new, empty store.
file(SHA256 ${TABLE} digest)
string(SUBSTRING ${digest} 0 16 digest)
file(WRITE ${OUT} "// The browser's store of the files the program writes, for this table.\nModule.vocaStore = '/voca-${digest}';\n")
