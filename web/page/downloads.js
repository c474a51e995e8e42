'use strict';
// Downloads: bytes or a picture, under the name the core gives.
const Downloads = {
  bytes(name, bytes, type = 'application/octet-stream') {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  },

  // A picture ({width, height, data} as ImageData takes it) as a PNG.
  picture(name, picture) {
    const out = document.createElement('canvas');
    out.width = picture.width;
    out.height = picture.height;
    out.getContext('2d').putImageData(new ImageData(picture.data, picture.width, picture.height), 0, 0);
    out.toBlob((blob) => Downloads.bytes(name, blob, 'image/png'), 'image/png');
  },
};
