// The page's import panel: a molecule from a SMILES typed into the panel or
// from an uploaded .smi, .sdf or .mol file comes into the program as a
// student would bring it. OpenChemLib (openchemlib.js beside the page,
// loaded the first time the student imports, so that the page's first load
// stays as small as without it) reads the SMILES or the file, adds the
// hydrogens it leaves implicit and writes the molecule as a V2000 molfile
// with Kekule bonds, NAME.mol in the program's folder; then the panel types
// F R, the keys that choose that file in the program's file list, and
// Enter, through the program's keys. The program builds the molecule with
// its own steps; the panel shows those steps as the program's key script,
// which the student can copy. emcc puts this script after page.js in front
// of the program's own.
(function () {
  'use strict';

  var LIBRARY = 'openchemlib.js';
  // The files the program's F R lists, and how it orders them: by name,
  // capitals as small letters.
  var LISTED = /\.(dat|smi|sdf|mol|xyz)$/i;
  // The longest file name F W and the file list keep well (letters and
  // digits).
  var LONGEST_STEM = 8;

  var library = null;  // the promise of OpenChemLib, once asked for

  function element(id) { return document.getElementById(id); }

  // One line under the import's field: what came of it.
  function tell(text) { element('import-line').textContent = text; }

  function loadLibrary() {
    if (!library) {
      var url = new URL(LIBRARY, document.baseURI).href;
      // The module is loaded through a function made here, so that the
      // tools that pack the program's script never parse a module import.
      library = new Function('url', 'return import(url);')(url).catch(function (error) {
        library = null;
        throw error;
      });
    }
    return library;
  }

  function lowerAscii(text) {
    return text.replace(/[A-Z]/g, function (c) { return c.toLowerCase(); });
  }

  // The program's order of two names: without regard to case, a name
  // before the longer names it begins.
  function listedBefore(a, b) {
    var x = lowerAscii(a);
    var y = lowerAscii(b);
    return x < y ? -1 : x > y ? 1 : a < b ? -1 : a > b ? 1 : 0;
  }

  // The file name for an import: the stem's letters and digits, at most
  // eight; where the folder holds a name the same but for case, that name,
  // so that the list has one of them only.
  function importName(stem) {
    var clean = (stem || '').replace(/[^A-Za-z0-9]/g, '').slice(0, LONGEST_STEM) || 'IMPORT';
    var wanted = clean + '.mol';
    var same = orbitekaPage.folderNames().filter(function (name) {
      return lowerAscii(name) === lowerAscii(wanted);
    });
    return same.length > 0 ? same[0] : wanted;
  }

  // The keys that choose the file in F R's list: Home, then Down as often as
  // the names before it, then Enter.
  function choosingKeys(name) {
    var listed = orbitekaPage.folderNames().filter(function (n) { return LISTED.test(n); });
    if (listed.indexOf(name) < 0) listed.push(name);
    listed.sort(listedBefore);
    var keys = ['Home'];
    for (var i = listed.indexOf(name); i > 0; --i) keys.push('ArrowDown');
    keys.push('Enter');
    return keys;
  }

  // Where the program is: 'menu' at the monitor menu, 'commands' at the
  // command prompt, 'stopped' before it starts or after it ends, else
  // 'busy' (in a command).
  function programState() {
    var text = orbitekaPage.screenText();
    if (!text) return 'stopped';
    if (/Select Monitor/.test(text)) return 'menu';
    var rows = text.split('\n');
    if (/Enter Letter for Command/.test(rows[24] || '')) return 'commands';
    return 'busy';
  }

  // The parser's message without the library's own class name.
  function plainMessage(error) {
    var text = String((error && error.message) || error);
    var at = text.indexOf('SmilesParser: ');
    return at >= 0 ? text.slice(at + 'SmilesParser: '.length) : text;
  }

  // A text in the program's memory, for a call of the program's; given back
  // with orbiteka_free_text.
  function programText(text) {
    var size = lengthBytesUTF8(text) + 1;
    var at = Module._orbiteka_text_buffer(size);
    stringToUTF8(text, at, size);
    return at;
  }

  // The key script the program builds the molfile's molecule by, or its
  // refusal. The program's functions are called straight: they never wait,
  // and ccall would take them for calls that do while the program waits
  // for a key.
  function showKeys(molfile, stem) {
    var molfileAt = programText(molfile);
    var stemAt = programText(stem);
    var at = Module._orbiteka_import_keys(molfileAt, stemAt);
    var text = UTF8ToString(at);
    [at, molfileAt, stemAt].forEach(function (p) { Module._orbiteka_free_text(p); });
    var keys = element('import-keys');
    var refused = text[0] === '!';
    keys.textContent = refused ? text.slice(1) : text;
    keys.dataset.refused = refused ? 'yes' : 'no';
    element('import-keys-part').hidden = false;
    return !refused;
  }

  // Writes the molecule as NAME.mol and has the program import it.
  function bringIn(OCL, molecule, stem, what) {
    var state = programState();
    if (state === 'stopped') {
      tell('The program is not running: start it (again), then import ' + what + '.');
      return Promise.resolve();
    }
    if (state === 'busy') {
      tell('Finish the command on the screen first (Esc goes back), then import ' + what + '.');
      return Promise.resolve();
    }
    molecule.addImplicitHydrogens();
    // The library may scale a 3-D molecule's places (to bonds of 1.5 on
    // average, where they are shorter than 1): the angles stay as they were.
    var molfile = molecule.toMolfile();
    var name = importName(stem);
    var fileStem = name.slice(0, name.lastIndexOf('.'));
    showKeys(molfile, fileStem);
    return orbitekaPage.putFile(name, molfile).then(function () {
      // The program's own notice tells what came of it.
      tell('Importing ' + what + ' as ' + name + ': the program builds it (F R).');
      if (state === 'menu') orbitekaPage.press('3', 0);
      var keys = ['f', 'r'].concat(choosingKeys(name));
      keys.forEach(function (key) { orbitekaPage.press(key, 0); });
    });
  }

  function withLibrary(work) {
    tell('Loading the chemistry library\u2026');
    return loadLibrary().then(work, function () {
      if (location.protocol === 'file:') {
        tell('The import needs the page served from a web server: opened from the disk, the ' +
            'browser loads no chemistry library into it.');
      } else {
        tell('The chemistry library (' + LIBRARY + ') could not be loaded beside the page.');
      }
    });
  }

  function importSmiles() {
    var smiles = element('smiles').value.trim();
    if (!smiles) {
      tell('Type a SMILES first, for example O for water or C=C for ethylene.');
      return Promise.resolve();
    }
    return withLibrary(function (OCL) {
      var molecule;
      try {
        molecule = OCL.Molecule.fromSmiles(smiles);
      } catch (error) {
        tell('"' + smiles + '" is no SMILES that can be read: ' + plainMessage(error));
        return null;
      }
      if (molecule.getAllAtoms() === 0) {
        tell('"' + smiles + '" holds no atoms.');
        return null;
      }
      return bringIn(OCL, molecule, molecule.getMolecularFormula().formula, smiles);
    });
  }

  function importFile(event) {
    var file = (event.target.files || [])[0];
    if (!file) return;
    var dot = file.name.lastIndexOf('.');
    var stem = dot > 0 ? file.name.slice(0, dot) : file.name;
    var kind = dot > 0 ? file.name.slice(dot + 1).toLowerCase() : '';
    if (['smi', 'sdf', 'mol'].indexOf(kind) < 0) {
      tell('Only .smi, .sdf and .mol files are imported here; not ' + file.name + '.');
      event.target.value = '';
      return;
    }
    file.text().then(function (text) {
      event.target.value = '';
      return withLibrary(function (OCL) {
        var molecule;
        try {
          if (kind === 'smi') {
            // The first line's SMILES; what follows it names the molecule.
            var line = text.split(/\r?\n/).filter(function (l) { return l.trim(); })[0] || '';
            var smiles = line.trim().split(/\s+/)[0] || '';
            molecule = OCL.Molecule.fromSmiles(smiles);
            var title = line.trim().slice(smiles.length).trim();
            if (title) molecule.setName(title);
          } else {
            // The first record of an SD file.
            molecule = OCL.Molecule.fromMolfile(text.split(/^\$\$\$\$/m)[0]);
          }
        } catch (error) {
          tell(file.name + ' cannot be read: ' + plainMessage(error));
          return null;
        }
        if (molecule.getAllAtoms() === 0) {
          tell(file.name + ' holds no molecule that can be read.');
          return null;
        }
        return bringIn(OCL, molecule, stem, file.name);
      });
    });
  }

  function setUp() {
    element('import').addEventListener('click', importSmiles);
    element('smiles').addEventListener('keydown', function (event) {
      if (event.key === 'Enter') {
        event.preventDefault();
        importSmiles();
      }
    });
    element('import-file').addEventListener('change', importFile);
  }

  setUp();
})();
